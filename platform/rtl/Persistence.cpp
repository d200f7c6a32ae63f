/*
 * Implements the persistence base: objects that can be assigned and named by path, components with
 * owners, collections of items, and a registry that finds classes by name. A component's owner
 * holds it in a list, destroys it with itself and passes insert and remove notices to the other
 * components it owns, while links across owners are kept in pairs by FreeNotification. Collections
 * create their items through the item class and hold change reports back while an update count is
 * above zero. The registry is one shared object behind a recursive lock; group 0 must exist before
 * any lookup, and its constructor creates it.
 */
#include "Persistence.h"

#include "Streaming.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace persistence_detail {

// Compares names byte by byte without regard to case, so "Button1" equals "BUTTON1". The casts to
// unsigned char matter: tolower is undefined for the negative values a plain char can hold.
bool SameIdent(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

String ListIndexError(Integer index) { return "List index out of bounds (" + std::to_string(index) + ")"; }

// Linear search for the first match; -1 means absent, and callers test for a negative result.
template <class V, class T>
Integer IndexIn(const V& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

}  // namespace persistence_detail

using persistence_detail::IndexIn;
using persistence_detail::ListIndexError;
using persistence_detail::SameIdent;

// ---------------------------------------------------------------------------------------------
// TPersistent

TClass TPersistent::StaticClass() {
  // Built once, on first use, so it is ready even when another static initializer asks for it. No
  // Parent is set: the walks up the class chain end here.
  static const TClassInfo info = [] {
    TClassInfo i;
    i.ClassName = "TPersistent";
    i.Type = &typeid(TPersistent);
    i.NewPersistent = []() { return new TPersistent(); };
    return i;
  }();
  return &info;
}

void TPersistent::DescribeClass(TClassBuilder<TPersistent>&) {}

// The target asks the source to do the copying. A class can therefore support a pair of types from
// either side, by overriding Assign in the target or AssignTo in the source. When neither does,
// the base AssignTo ends in the target's AssignError, which throws.
void TPersistent::Assign(TPersistent* Source) {
  if (Source)
    Source->AssignTo(this);
  else
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  String sourceName = Source ? Source->ClassType()->ClassName : String("nil");
  throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassType()->ClassName);
}

void TPersistent::DefineProperties(TFiler&) {}

// Puts the owner's path in front of the class name: with an owner whose path is "Label1", a TFont
// answers "Label1.TFont". An owner with an empty path adds nothing, not even the dot.
String TPersistent::GetNamePath() const {
  String result = ClassType()->ClassName;
  if (TPersistent* owner = GetOwner()) {
    String s = owner->GetNamePath();
    if (!s.empty()) result = s + "." + result;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Interfaces

VC_IMPLEMENT_CLASS(TInterfacedPersistent) {}

// Counting is passed on to the owner when that is an interface itself, so a reference to the part
// keeps the whole alive. Otherwise -1 tells that no count is kept.
Integer TInterfacedPersistent::_AddRef() {
  IInterface* owner = dynamic_cast<IInterface*>(GetOwner());
  return owner ? owner->_AddRef() : -1;
}

Integer TInterfacedPersistent::_Release() {
  IInterface* owner = dynamic_cast<IInterface*>(GetOwner());
  return owner ? owner->_Release() : -1;
}

TInterfaceList::~TInterfaceList() { Clear(); }

void TInterfaceList::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= static_cast<Integer>(FList.size())) throw EListError(ListIndexError(Index));
}

// The list holds one reference for each non-null entry, taken here and given back when the entry
// leaves. Null entries are allowed and keep their place.
Integer TInterfaceList::Add(IInterface* Item) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  if (Item) Item->_AddRef();
  FList.push_back(Item);
  return static_cast<Integer>(FList.size()) - 1;
}

void TInterfaceList::Insert(Integer Index, IInterface* Item) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  // An index equal to the size is valid here and appends, which is why CheckIndex, which refuses
  // it, is not used.
  if (Index < 0 || Index > static_cast<Integer>(FList.size())) throw EListError(ListIndexError(Index));
  if (Item) Item->_AddRef();
  FList.insert(FList.begin() + Index, Item);
}

void TInterfaceList::Delete(Integer Index) {
  IInterface* item;
  {
    std::lock_guard<std::recursive_mutex> lock(FLock);
    CheckIndex(Index);
    item = FList[static_cast<size_t>(Index)];
    FList.erase(FList.begin() + Index);
  }
  if (item) item->_Release();
}

// The lock is held over both the search and the deletion so that the index still fits when Delete
// uses it. The nested calls lock again, which needs the recursive mutex.
Integer TInterfaceList::Remove(IInterface* Item) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  Integer i = IndexOf(Item);
  if (i >= 0) Delete(i);
  return i;
}

Integer TInterfaceList::IndexOf(IInterface* Item) const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  return IndexIn(FList, Item);
}

void TInterfaceList::Exchange(Integer Index1, Integer Index2) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
}

// Takes the entries out under the lock and releases them after it. A release may run a destructor
// that calls back into this list, and it then finds the list empty instead of changing under the
// loop.
void TInterfaceList::Clear() {
  std::vector<IInterface*> old;
  {
    std::lock_guard<std::recursive_mutex> lock(FLock);
    old.swap(FList);
  }
  for (IInterface* i : old)
    if (i) i->_Release();
}

IInterface* TInterfaceList::First() const { return Items(0); }
IInterface* TInterfaceList::Last() const {
  // Size and entry are read under one lock, so no other thread can shrink the list between them.
  // An empty list asks for index -1 and gets EListError.
  std::lock_guard<std::recursive_mutex> lock(FLock);
  return Items(static_cast<Integer>(FList.size()) - 1);
}

// The pointer comes back without an added reference; a caller that keeps it must take its own.
IInterface* TInterfaceList::Items(Integer Index) const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)];
}

void TInterfaceList::SetItems(Integer Index, IInterface* Item) {
  IInterface* old;
  {
    std::lock_guard<std::recursive_mutex> lock(FLock);
    CheckIndex(Index);
    // The new reference is taken before the old one is given back. Storing an item over itself
    // with a count of 1 goes 1, 2, 1; the other order would reach 0 and could free it.
    if (Item) Item->_AddRef();
    old = FList[static_cast<size_t>(Index)];
    FList[static_cast<size_t>(Index)] = Item;
  }
  if (old) old->_Release();
}

Integer TInterfaceList::Count() const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  return static_cast<Integer>(FList.size());
}

// ---------------------------------------------------------------------------------------------
// TComponent

VC_IMPLEMENT_CLASS(TComponent) {
  c.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  c.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

// Accepts a letter or underscore followed by letters, digits or underscores: "_a1" passes, "1a"
// and the empty text do not.
bool IsValidIdent(const String& Ident) {
  if (Ident.empty()) return false;
  auto c0 = static_cast<unsigned char>(Ident[0]);
  if (!(std::isalpha(c0) || c0 == '_')) return false;
  for (unsigned char c : Ident)
    if (!(std::isalnum(c) || c == '_')) return false;
  return true;
}

// Joins the owner while only the TComponent part exists. The owner's insert notice therefore goes
// out before any derived constructor body has run, and its receivers must not rely on the derived
// part.
TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

// A destroying delete: it runs before any destructor, so BeforeDestruction and the remove notices
// still meet a whole object with its derived overrides in place. The start of the complete object
// must be found first, because the cast needs a live object and p may point inside it.
void TComponent::operator delete(TComponent* p, std::destroying_delete_t) {
  void* whole = dynamic_cast<void*>(p);
  p->BeforeDestruction();
  p->ReleaseLinks();
  p->~TComponent();
  ::operator delete(whole);
}

void TComponent::BeforeDestruction() {
  if (!FComponentState.Contains(csDestroying)) Destroying();
}

// Tells everyone linked to this component, and its owner's family, that it goes.
void TComponent::ReleaseLinks() {
  // Each link is taken off before its holder is called, and the list is read afresh on each turn,
  // because a handler may drop further links. The holder's half of the pair goes first, so it will
  // not later call this component when it is freed itself.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
  // The flag limits the owner's notice to one: after a delete, the destructor runs ReleaseLinks a
  // second time, and that run finds nothing left to do.
  if (FOwner && !FOwnerNotified) {
    FOwnerNotified = true;
    FOwner->Notification(this, opRemove);
  }
}

TComponent::~TComponent() {
  // A component that was not freed by delete (a member or local) gets its links released here.
  if (!FComponentState.Contains(csDestroying)) Destroying();
  ReleaseLinks();
  // Owned components go while this one still has its own owner. After that SetReference must come
  // before Remove, since it reaches the field through FOwner, which Remove sets to null.
  DestroyComponents();
  if (FOwner) {
    SetReference(false);
    FOwner->Remove(this);
  }
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= ComponentCount()) throw EListError(ListIndexError(Index));
  return FComponents[static_cast<size_t>(Index)];
}

Integer TComponent::ComponentIndex() const { return FOwner ? IndexIn(FOwner->FComponents, this) : -1; }

// An index out of range is clamped, not refused: with five components, 9 becomes 4. The value is
// the final position: moving A to 2 in A, B, C leaves B, C after the erase, and inserting at 2
// gives B, C, A.
void TComponent::SetComponentIndex(Integer Value) {
  if (!FOwner) return;
  Integer i = ComponentIndex();
  if (i < 0) return;
  Integer count = FOwner->ComponentCount();
  Value = std::clamp(Value, 0, count - 1);
  if (Value == i) return;
  auto& list = FOwner->FComponents;
  list.erase(list.begin() + i);
  list.insert(list.begin() + Value, this);
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("''" + NewName + "'' is not a valid component name");
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  // The owner's field is found by the component's name, so the old field has to be cleared while
  // the old name still stands, and the new one set after the change. Validation comes earlier, so
  // a refused name leaves both untouched.
  SetReference(false);
  ChangeName(NewName);
  SetReference(true);
}

// Refuses a name already used by another component of this owner. A change of case alone is let
// through, because FindComponent ignores case and would find the component itself.
void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  if (AComponent && !SameIdent(CurName, NewName) && AComponent->FOwner == this && !NewName.empty() &&
      FindComponent(NewName))
    throw EComponentError("A component named " + NewName + " already exists");
}

void TComponent::ValidateContainer(TComponent* AComponent) { AComponent->ValidateInsert(this); }
void TComponent::ValidateInsert(TComponent*) {}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameIdent(c->FName, AName)) return c;
  return nullptr;
}

// The bare list step, without checks or notices. Clearing FOwnerNotified lets a component that has
// moved report its end to the new owner as well.
void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  AComponent->FOwnerNotified = false;
}

void TComponent::Remove(TComponent* AComponent) {
  AComponent->FOwner = nullptr;
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
}

// All checks come before the first change, so a refused component stays with its previous owner.
// Null and a component already owned here are ignored.
void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  AComponent->ValidateContainer(this);
  // The base ValidateRename finds nothing to refuse here, since the component does not belong to
  // this owner yet; the explicit name check below does that work.
  ValidateRename(AComponent, String(), AComponent->FName);
  // A named component coming from another owner must not take a name in use here.
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
    throw EComponentError("A component named " + AComponent->FName + " already exists");
  // A component has one owner: moving it takes it from the previous one.
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  AComponent->SetReference(true);
  Notification(AComponent, opInsert);
}

// The notice goes out while the component is still in the list and has its owner, so handlers can
// look it up. The field is cleared before Remove because SetReference needs FOwner.
void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  ValidateRename(AComponent, AComponent->FName, String());
  Notification(AComponent, opRemove);
  AComponent->SetReference(false);
  Remove(AComponent);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    // One that others asked to hear of its going tells the rest of the family first, as it does
    // when freed alone: a sibling freed later must not keep a link to it.
    const bool tell = instance->FComponentState.Contains(csFreeNotification);
    // Removing the instance first shortens the list, which ends the loop, and clears its FOwner,
    // so its own ReleaseLinks sends no notice to this owner.
    Remove(instance);
    if (tell) Notification(instance, opRemove);
    delete instance;
  }
}

// Marks the whole tree of owned components before any of them is freed, so a handler can see from
// the state that its component is about to go. The early return makes repeated calls harmless.
void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Components of one owner learn of each other's removal through the owner.
  if (!FOwner || AComponent->FOwner != FOwner) {
    // The entry is added before the other side is asked to do the same. Its call back then finds
    // the entry present and stops, where the reverse order would recurse without end.
    if (IndexIn(FFreeNotifies, AComponent) < 0) {
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  // Only the last link going clears the mark: a sibling's link, kept through the owner, stays.
  if (it == FFreeNotifies.end()) return;
  FFreeNotifies.erase(it);
  if (FFreeNotifies.empty()) FComponentState.Exclude(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // The links to a departing component are dropped on both sides before the notice is passed down.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Owned components may be freed by the notification: walk by index and recheck.
  Integer i = ComponentCount() - 1;
  // Walks from the last to the first. If the handler at index 4 of five frees three components,
  // two remain: i drops to 3, is past the end and is set to 1.
  while (i >= 0) {
    FComponents[static_cast<size_t>(i)]->Notification(AComponent, Operation);
    --i;
    if (i >= ComponentCount()) i = ComponentCount() - 1;
  }
}

// Sets or clears the field of the owner's class that has this component's name. Without an owner,
// a name or a matching field nothing happens.
void TComponent::SetReference(bool Enable) {
  if (!FOwner || FName.empty()) return;
  TClass cls = FOwner->ClassType();
  if (const TFieldInfo* f = cls ? cls->FindField(FName) : nullptr) f->Set(FOwner, Enable ? this : nullptr);
}

String TComponent::GetNamePath() const { return FName; }

void TComponent::ReadState(TReader& Reader) { Reader.ReadData(this); }
void TComponent::WriteState(TWriter& Writer) { Writer.WriteData(this); }

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}
void TComponent::SetChildOrder(TComponent*, Integer) {}
void TComponent::SetParentComponent(TComponent*) {}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::Updating() { FComponentState.Include(csUpdating); }
void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetComponentStateItem(csDesigning, Value);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::SetInline(bool Value) { SetComponentStateItem(csInline, Value); }

void TComponent::SetAncestor(bool Value) {
  SetComponentStateItem(csAncestor, Value);
  for (TComponent* c : FComponents) c->SetAncestor(Value);
}

void TComponent::SetSubComponent(bool Value) {
  if (Value)
    FComponentStyle.Include(csSubComponent);
  else
    FComponentStyle.Exclude(csSubComponent);
}

void TComponent::SetComponentStateItem(TComponentStateItem Item, bool Value) {
  if (Value)
    FComponentState.Include(Item);
  else
    FComponentState.Exclude(Item);
}

// ---------------------------------------------------------------------------------------------
// Collections

VC_IMPLEMENT_CLASS(TCollectionItem) {}

// Joins from the base constructor, before the derived part exists; TCollection::Add holds the
// update back for this reason.
TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem() {
  if (FCollection) FCollection->RemoveItem(this);
}

// RemoveItem and InsertItem both maintain FCollection, so it is not set here. An item that moves
// to another collection gets a new ID from it.
void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

Integer TCollectionItem::Index() const { return FCollection ? IndexIn(FCollection->FItems, this) : -1; }

// Unlike a component's index, a value out of range throws. An item without a collection has index
// -1 and is left alone.
void TCollectionItem::SetIndex(Integer Value) {
  Integer cur = Index();
  if (cur < 0 || cur == Value) return;
  auto& items = FCollection->FItems;
  if (Value < 0 || Value >= static_cast<Integer>(items.size())) throw EListError(ListIndexError(Value));
  items.erase(items.begin() + cur);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

// Update receives the one changed item, or null when the order or several items changed. Nothing
// is reported while an update is open.
void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

String TCollectionItem::GetDisplayName() const { return ClassType()->ClassName; }

void TCollectionItem::SetDisplayName(const String&) { Changed(false); }

String TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassType()->ClassName;
  return FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

VC_IMPLEMENT_CLASS(TCollection) {}

TCollection::TCollection(TClass ItemClass) : FItemClass(ItemClass) {}

TCollection::~TCollection() {
  // Keeps the count above zero so that removing the items does not call Update on a collection
  // being destroyed. Each item's destructor takes it out of FItems, which ends the loop.
  FUpdateCount = 1;
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Add() {
  if (!FItemClass || !FItemClass->NewItem)
    throw EComponentError("Cannot create an item of class " + (FItemClass ? FItemClass->ClassName : String("nil")));
  // The collection hears of the change once the item is whole: an item joins from its base's
  // constructor, where a derived item's own part does not exist yet.
  BeginUpdate();
  TCollectionItem* item = nullptr;
  try {
    item = FItemClass->NewItem(this);
  } catch (...) {
    // The count must come back down on failure too, or the collection would stay silent from then
    // on.
    EndUpdate();
    throw;
  }
  EndUpdate();
  Added(item);
  return item;
}

TCollectionItem* TCollection::Insert(Integer Index) {
  // Checked before Add, so a bad index creates no item. The new item is appended and then moved;
  // an index equal to Count leaves it at the end.
  if (Index < 0 || Index > Count()) throw EListError(ListIndexError(Index));
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(Integer Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  try {
    while (!FItems.empty()) delete FItems.back();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Copies item by item into newly created items, so the two collections share none. Another kind of
// source goes to the base, which lets the source try AssignTo.
void TCollection::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCollection*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    Clear();
    for (TCollectionItem* item : src->FItems) Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Calls nest: with two open, the first EndUpdate lowers the count to 1 and reports nothing, and
// the second reaches 0 and sends one Update for the whole collection.
void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

TCollectionItem* TCollection::FindItemID(Integer ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

TCollectionItem* TCollection::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(ListIndexError(Index));
  return FItems[static_cast<size_t>(Index)];
}

// Copies the value's contents into the item already at this place; the item keeps its identity and
// ID.
void TCollection::SetItems(Integer Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

void TCollection::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  if (Action == cnExtracting || Action == cnDeleting) Deleting(Item);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // IDs count upward and are not handed out again when items leave, so an ID stays tied to its
  // item while indexes shift.
  Item->FID = FNextID++;
  SetItemName(Item);
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // The notice comes before the erase, while the item still has its index and collection.
  Notify(Item, cnExtracting);
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  Item->FCollection = nullptr;
  Changed();
}

// Finds the collection's own name by looking through the owner's class properties for the one
// whose value is this object; empty when there is none.
String TCollection::PropName() const {
  TPersistent* owner = GetOwner();
  if (!owner) return String();
  TClass cls = owner->ClassType();
  for (PPropInfo p : cls->AllProps())
    if (p->Kind == tkClass && p->GetObj && p->GetObj(owner) == this) return p->Name;
  return String();
}

// With an owner path "StatusBar1" and a property "Panels" this gives "StatusBar1.Panels", and the
// third item adds "[2]". If either part is missing, the class name stands alone.
String TCollection::GetNamePath() const {
  String result = ClassType()->ClassName;
  TPersistent* owner = GetOwner();
  if (!owner) return result;
  String s = owner->GetNamePath();
  if (s.empty()) return result;
  String p = PropName();
  if (p.empty()) return result;
  return s + "." + p;
}

VC_IMPLEMENT_CLASS(TOwnedCollection) {}

// ---------------------------------------------------------------------------------------------
// The class registry

namespace persistence_detail {

// A class belongs to the group when it descends from one of the group classes. Classes holds the
// names that can be looked up, so one class may appear under several.
struct ClassGroup {
  std::vector<TClass> GroupClasses;
  std::vector<std::pair<String, TClass>> Classes;  // name (or alias) -> class

  bool InGroup(TClass c) const {
    for (TClass g : GroupClasses)
      if (c->InheritsFrom(g)) return true;
    return false;
  }
  TClass Get(const String& name) const {
    for (auto& [n, c] : Classes)
      if (SameIdent(n, name)) return c;
    return nullptr;
  }
};

struct ClassRegistry {
  std::recursive_mutex Lock;
  std::vector<ClassGroup> Groups;  // Groups[0]: every persistent class
  size_t Active = 0;
  std::vector<std::pair<int, TFindGlobalComponent>> Finders;
  int NextFinder = 1;

  ClassRegistry() { Reset(); }
  void Reset() {
    Groups.clear();
    Groups.push_back(ClassGroup{{TPersistent::StaticClass()}, {}});
    Active = 0;
  }
  // The most specific group of a class: the one whose group class is its nearest ancestor.
  size_t BestGroup(TClass c) const {
    size_t best = 0;
    int bestDepth = -1;
    for (size_t i = 0; i < Groups.size(); ++i)
      for (TClass g : Groups[i].GroupClasses)
        if (c->InheritsFrom(g)) {
          int depth = 0;
          for (TClass p = g; p; p = p->Parent) ++depth;
          // Depth counts the steps from a group class up to the root. A class that descends from
          // TPersistent at depth 1 and from a group class at depth 3 goes to the latter. On equal
          // depth the earlier group stays.
          if (depth > bestDepth) {
            bestDepth = depth;
            best = i;
          }
        }
    return best;
  }
};

// Created on first use, so registrations made during static initialization find it ready.
ClassRegistry& Registry() {
  static ClassRegistry registry;
  return registry;
}

// Registering the same class under the same name again does nothing; another class under that name
// throws. The entry goes into group 0 and into each other group the class descends from.
void RegisterOne(ClassRegistry& r, TClass c, const String& name) {
  ClassGroup& all = r.Groups[0];
  if (TClass existing = all.Get(name)) {
    if (existing == c) return;
    throw EFilerError("A class named " + name + " already exists");
  }
  all.Classes.push_back({name, c});
  for (size_t i = 1; i < r.Groups.size(); ++i)
    if (r.Groups[i].InGroup(c)) r.Groups[i].Classes.push_back({name, c});
}

}  // namespace persistence_detail

using persistence_detail::Registry;

void RegisterClass(TClass AClass) {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> lock(r.Lock);
  // Registers the ancestors along with the class, and stops at the first one already listed under
  // its own name, taking those above it as done.
  for (TClass c = AClass; c; c = c->Parent) {
    if (r.Groups[0].Get(c->ClassName) == c) break;
    persistence_detail::RegisterOne(r, c, c->ClassName);
  }
}

void RegisterClasses(std::initializer_list<TClass> AClasses) {
  for (TClass c : AClasses) RegisterClass(c);
}

void RegisterClassAlias(TClass AClass, const String& Alias) {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> lock(r.Lock);
  persistence_detail::RegisterOne(r, AClass, Alias);
}

// Matches by class, not by name, so aliases go too, from every group.
void UnRegisterClass(TClass AClass) {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> lock(r.Lock);
  for (auto& g : r.Groups)
    g.Classes.erase(std::remove_if(g.Classes.begin(), g.Classes.end(), [&](auto& e) { return e.second == AClass; }),
                    g.Classes.end());
}

void UnRegisterClasses(std::initializer_list<TClass> AClasses) {
  for (TClass c : AClasses) UnRegisterClass(c);
}

TClass GetClass(const String& ClassName) {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> lock(r.Lock);
  // The active group is asked first, then group 0, which holds all names. With group 1 active, a
  // class whose nearest group is 2 is found in group 0 but answered as null.
  TClass c = r.Groups[r.Active].Get(ClassName);
  if (!c) c = r.Groups[0].Get(ClassName);
  if (!c) return nullptr;
  // Hidden when it belongs to a group that is not active.
  size_t best = r.BestGroup(c);
  return best == 0 || best == r.Active ? c : nullptr;
}

std::vector<TClass> RegisteredClasses() {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> lock(r.Lock);
  std::vector<TClass> result;
  // A class with aliases has several entries, so repeats are skipped.
  for (auto& [name, c] : r.Groups[0].Classes)
    if (std::find(result.begin(), result.end(), c) == result.end()) result.push_back(c);
  return result;
}

TClass FindClass(const String& ClassName) {
  TClass c = GetClass(ClassName);
  if (!c) throw EClassNotFound("Class " + ClassName + " not found");
  return c;
}

// Does nothing when the class already heads or belongs to a group as a group class. Classes
// registered earlier are copied in from group 0, so the order of registering and grouping does not
// matter.
void StartClassGroup(TClass AClass) {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> lock(r.Lock);
  for (auto& g : r.Groups)
    for (TClass gc : g.GroupClasses)
      if (gc == AClass) return;
  persistence_detail::ClassGroup g{{AClass}, {}};
  for (auto& e : r.Groups[0].Classes)
    if (g.InGroup(e.second)) g.Classes.push_back(e);
  r.Groups.push_back(std::move(g));
}

// Adds a further group class to the group nearest to AncestorClass. When that is group 0, nothing
// changes. Names the group already has are not entered twice.
void GroupDescendentsWith(TClass AClass, TClass AncestorClass) {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> lock(r.Lock);
  size_t target = r.BestGroup(AncestorClass);
  if (target == 0) return;
  auto& g = r.Groups[target];
  if (std::find(g.GroupClasses.begin(), g.GroupClasses.end(), AClass) == g.GroupClasses.end()) {
    g.GroupClasses.push_back(AClass);
    for (auto& e : r.Groups[0].Classes)
      if (e.second->InheritsFrom(AClass) && !g.Get(e.first)) g.Classes.push_back(e);
  }
}

void ActivateClassGroup(TClass AClass) {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> lock(r.Lock);
  r.Active = r.BestGroup(AClass);
}

TClass ClassGroupOf(TClass AClass) {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> lock(r.Lock);
  return r.Groups[r.BestGroup(AClass)].GroupClasses.front();
}

// Drops the classes and groups and makes group 0 active again; the global component finders stay
// registered.
void FinalizeClassRegistry() {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> lock(r.Lock);
  r.Reset();
}

int RegisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> lock(r.Lock);
  r.Finders.push_back({r.NextFinder, std::move(Proc)});
  // Handles start at 1 and are not reused, so an old handle cannot remove a later finder.
  return r.NextFinder++;
}

void UnregisterFindGlobalComponentProc(int Handle) {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> lock(r.Lock);
  r.Finders.erase(std::remove_if(r.Finders.begin(), r.Finders.end(), [&](auto& f) { return f.first == Handle; }),
                  r.Finders.end());
}

TComponent* FindGlobalComponent(const String& Name) {
  // The finders are copied under the lock and called after it, so one of them may register or
  // unregister finders without upsetting this loop.
  std::vector<TFindGlobalComponent> finders;
  {
    auto& r = Registry();
    std::lock_guard<std::recursive_mutex> lock(r.Lock);
    for (auto& f : r.Finders) finders.push_back(f.second);
  }
  for (auto& f : finders)
    if (TComponent* c = f(Name)) return c;
  return nullptr;
}

// Resolves a dotted path one owner at a time. For "Data1.Table1", Data1 is sought in Root and then
// globally, and Table1 only inside what was found. A part that is not found, or a null Root, gives
// null.
TComponent* FindNestedComponent(TComponent* Root, const String& NamePath) {
  TComponent* current = Root;
  size_t start = 0;
  while (current) {
    size_t dot = NamePath.find('.', start);
    String part = NamePath.substr(start, dot == String::npos ? String::npos : dot - start);
    TComponent* next = current->FindComponent(part);
    // The first part may name a top-level component of another layout.
    if (!next && current == Root && start == 0) next = FindGlobalComponent(part);
    current = next;
    if (dot == String::npos) break;
    start = dot + 1;
  }
  return current;
}
