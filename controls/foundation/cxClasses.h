// Small base classes and routines the whole control library stands on.
#pragma once

#include "Classes.h"
#include "Nls.h"
#include "Persistence.h"
#include "System.h"
#include "WinTypes.h"

#include <vector>

class TcxComponentCollection;

// Implements the platform's base interface without counting references; its owner frees it.
class TcxIUnknownObject : public TObject, public virtual IInterface {
public:
  static constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
  // 0 with the interface when the object implements it, else E_NOINTERFACE.
  template <class I>
  HRESULT QueryInterface(I*& Obj) {
    Obj = dynamic_cast<I*>(this);
    return Obj ? S_OK : E_NOINTERFACE;
  }
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
};

// An owned persistent with interfaces; the owner given to the constructor is the one it reports.
class TcxInterfacedPersistent : public TInterfacedPersistent {
  VC_DECLARE_CLASS(TcxInterfacedPersistent, TInterfacedPersistent)
public:
  explicit TcxInterfacedPersistent(TPersistent* AOwner) : FOwner(AOwner) {}

protected:
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner;
};

// The component base of the library: object links to it die with it.
class TcxComponent : public TComponent {
  VC_DECLARE_CLASS(TcxComponent, TComponent)
public:
  explicit TcxComponent(TComponent* AOwner) : TComponent(AOwner) {}
  ~TcxComponent() override;

  // Streamed references that a designer fills; empty at run time.
  TComponent* FakeComponentLink1() const { return FFakeComponentLink1; }
  void SetFakeComponentLink1(TComponent* Value) { FFakeComponentLink1 = Value; }
  TComponent* FakeComponentLink2() const { return FFakeComponentLink2; }
  void SetFakeComponentLink2(TComponent* Value) { FFakeComponentLink2 = Value; }
  TComponent* FakeComponentLink3() const { return FFakeComponentLink3; }
  void SetFakeComponentLink3(TComponent* Value) { FFakeComponentLink3 = Value; }

  // The platform's loading step, then the design links are refreshed.
  void Loaded() override;
  // Refills the design links from CollectDesignLinks while a designer edits the owner.
  void UpdateDesignLinks();

protected:
  // Fills the list with the components this one depends on at design time; none in the base.
  virtual void CollectDesignLinks(TList* List) { (void)List; }

private:
  TComponent* FFakeComponentLink1 = nullptr;
  TComponent* FFakeComponentLink2 = nullptr;
  TComponent* FFakeComponentLink3 = nullptr;
};

// A pointer list that owns its objects.
class TcxObjectList : public TList {
public:
  ~TcxObjectList() override;
  // Frees every object, first to last, then empties the list.
  void Clear() override;
  TObject* ItemAt(Integer Index) const { return static_cast<TObject*>(Items(Index)); }
};

// A handler taking a sender and an untyped event argument.
using TcxEventHandler = Event<void(TObject* Sender, void* EventArgs)>;

class TcxEventHandlerCollection : public TObject {
public:
  // Appends the handler unless an equal one is present.
  void AddHandler(const TcxEventHandler& Handler);
  void RemoveHandler(const TcxEventHandler& Handler);
  Integer IndexOfHandler(const TcxEventHandler& Handler) const;
  // Removes the entry; an index outside the array is ignored.
  void DeleteAt(Integer Index);
  // Calls each handler in order.
  void InvokeHandlers(TObject* Sender, void* EventArgs);
  Integer Count() const { return static_cast<Integer>(FHandlers.size()); }

private:
  std::vector<TcxEventHandler> FHandlers;
};

struct TcxRegisteredClassEntry {
  TClass ItemClass = nullptr;
  TClass AssociatedClass = nullptr;
};

// Item classes with an associated class each; an ancestor stands before its registered descendants.
class TcxRegisteredClassList : public TObject {
public:
  // True, with the entry of the nearest registered ancestor of the class (or the class itself);
  // otherwise the index is where the class would go before its first registered descendant (-1
  // when it has none).
  virtual bool FindIndex(TClass AClass, Integer& Index) const;
  // The associated class of the nearest registered ancestor, null when none.
  TClass FindAssociatedClass(TClass AClass) const;
  virtual void AddAssociation(TClass ItemClass, TClass AssociatedClass);
  // Removes every entry with exactly this pair.
  virtual void RemoveAssociation(TClass ItemClass, TClass AssociatedClass);
  Integer AssociationCount() const { return static_cast<Integer>(FItems.size()); }
  const TcxRegisteredClassEntry& ItemAt(Integer Index) const;
  void Clear() { FItems.clear(); }

private:
  std::vector<TcxRegisteredClassEntry> FItems;
};

// Classes with descriptions "display text|further text", optionally registered for streaming.
class TcxRegisteredClasses : public TObject {
public:
  explicit TcxRegisteredClasses(bool ARegisterClasses = false) : FRegisterClasses(ARegisterClasses) {}
  ~TcxRegisteredClasses() override;
  void AddClass(TClass AClass, const String& Description);
  void RemoveClass(TClass AClass);
  Integer IndexOfClass(TClass AClass) const;
  String DisplayNameOf(Integer Index) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TClass ClassAt(Integer Index) const;
  String DescriptionOf(Integer Index) const;
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  bool RegisterClasses() const { return FRegisterClasses; }
  virtual Integer CompareItems(Integer A, Integer B) const;
  virtual void Sort();
  void Clear();

private:
  void CheckIndex(Integer Index) const;
  std::vector<std::pair<String, TClass>> FItems;
  bool FSorted = false;
  bool FRegisterClasses;
};

using TcxFreeNotificationEvent = Event<void(TComponent* AComponent)>;

// Relays the removal of watched components.
class TcxFreeNotificator : public TComponent {
  VC_DECLARE_CLASS(TcxFreeNotificator, TComponent)
public:
  explicit TcxFreeNotificator(TComponent* AOwner) : TComponent(AOwner) {}
  void WatchComponent(TComponent* AComponent);
  void UnwatchComponent(TComponent* AComponent);
  const TcxFreeNotificationEvent& OnFreeNotification() const { return FOnFreeNotification; }
  void SetOnFreeNotification(const TcxFreeNotificationEvent& Value) { FOnFreeNotification = Value; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TcxFreeNotificationEvent FOnFreeNotification;
};

// A component name not used in the owner: the prefix component's name, the suggested text (or the
// item's class name without the class-name prefix) and a number when needed.
void MakeUniqueComponentName(TComponent* AOwner, TComponent* APrefixComponent, TComponent* AItem, String& AName,
                             const String& ASuggestedText = String(), const String& AClassNamePrefix = String());

void FireNotifyEvent(const TNotifyEvent& Event, TObject* Sender);
template <class Sig>
bool MethodsEqual(const Event<Sig>& A, const Event<Sig>& B) {
  return A == B;
}
TPersistent* OwnerOfPersistent(TPersistent* APersistent);
SIZE SizeFromPair(Integer cx, Integer cy);

// A resource string: its identifier and the text the program ships with.
struct TResStringRec {
  const char* Identifier;
  const char* Text;
};
// The text of a resource string: the replacement registered for it, else the shipped text.
String ResolveResString(const TResStringRec& rec);
// Registers a replacement text for a resource string (translations); an empty text removes it.
void ReplaceResString(const TResStringRec& rec, const String& text);

// The text before the first "|", or the whole text.
String DisplayPartOf(const String& text);
// The platform's locale information text, or the default when the platform has none.
String GetLocaleText(LCID locale, LCTYPE infoType, const String& defaultValue);

// Character steps over UTF-8 sequences; positions are 1-based byte positions.
const char* CharPtrAt(const String& text, Integer position);
// Byte length of the character at the position (0 at or past the end).
Integer CharByteCountAt(const String& text, Integer position);
Integer NextCharPos(const String& text, Integer position);
// The position of the character before the one at position (1 at the start).
Integer PrevCharPos(const String& text, Integer position);

// The midpoint of two integers, taken toward minus infinity.
Integer RangeMiddle(Integer a, Integer b);
// 1 for a value of 0 or more, else -1.
Integer SignOfValue(double value);

void ZeroFill(void* dest, size_t count);
void CopyBytes(const void* source, void* dest, size_t count);
// Offsets of 0 or less count as 0.
void CopyBytesAt(const void* source, void* dest, Integer sourceOffset, Integer count, Integer destOffset);
Byte ReadByteAt(const void* address, Integer offset);
void WriteByteAt(void* address, Integer offset, Byte value);

// ---- component collections ----

enum TcxComponentCollectionNotification { caItemAdded, caItemChanged, caItemExtracting, caItemExtracted };

class TcxComponentCollectionItem;
using TcxComponentCollectionChangeEvent =
    Event<void(TObject* Sender, TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction)>;

// An item that is a component of the form and belongs to a collection of a parent component.
class TcxComponentCollectionItem : public TComponent {
  VC_DECLARE_CLASS(TcxComponentCollectionItem, TComponent)
public:
  explicit TcxComponentCollectionItem(TComponent* AOwner) : TComponent(AOwner) {}
  ~TcxComponentCollectionItem() override;
  // Leaves the collection while the item is still whole, so that the collection and its handlers
  // see the item's own kind; a kind whose teardown needs its collection does it first.
  void BeforeDestruction() override;

  TcxComponentCollection* Collection() const { return FCollection; }
  Integer ID() const { return FID; }
  Integer IndexInCollection() const;
  virtual String ItemDisplayName() const { return Name(); }
  virtual void MoveToCollection(TcxComponentCollection* ACollection);
  virtual void MoveToIndex(Integer Index);
  // Reports a change of this item (or, with AllItems, of the whole collection) to the collection.
  void NotifyChanged(bool AllItems = false);

  TComponent* GetParentComponent() const override;
  bool HasParent() const override;
  void SetParentComponent(TComponent* Value) override;

protected:
  // An item read from a layout joins the collection of the component it was read under.
  void ReadState(TReader& Reader) override;
  // The collection of the parent component that holds items of this kind.
  virtual TcxComponentCollection* CollectionOfParent(TComponent* AParent) = 0;

private:
  friend class TcxComponentCollection;
  TcxComponentCollection* FCollection = nullptr;
  Integer FID = 0;
};

// A list of component items of a parent component: names new items, keeps their order and
// reports every change. It does not own its items except when freeing them all.
class TcxComponentCollection : public TPersistent {
  VC_DECLARE_CLASS(TcxComponentCollection, TPersistent)
public:
  TcxComponentCollection(TComponent* AParentComponent, TClass AItemClass);
  ~TcxComponentCollection() override;

  TcxComponentCollectionItem* AddNewItem();
  void FreeAllItems();
  // From another component collection: a fresh item per source item, assigned from it.
  void Assign(TPersistent* Source) override;
  void AssignFrom(TPersistent* Source) { Assign(Source); }
  TcxComponentCollectionItem* ItemAt(Integer Index) const;
  Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
  Integer IndexOf(const TcxComponentCollectionItem* AItem) const;
  virtual void HoldChanges();
  virtual void ReleaseChanges(bool Force = false);
  void InsertItem(TcxComponentCollectionItem* AItem);
  void RemoveItem(TcxComponentCollectionItem* AItem);
  void MoveItem(TcxComponentCollectionItem* AItem, Integer NewIndex);

  TComponent* ParentComponent() const { return FParentComponent; }
  TClass ItemClass() const { return FItemClass; }
  Integer UpdateCount() const { return FUpdateCount; }
  const TcxComponentCollectionChangeEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TcxComponentCollectionChangeEvent& Value) { FOnChange = Value; }

protected:
  TPersistent* GetOwner() const override { return FParentComponent; }
  virtual void NotifyItemAction(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) {
    (void)AItem;
    (void)AAction;
  }
  virtual void NameNewItem(TcxComponentCollectionItem* AItem) { (void)AItem; }
  // The class AddNewItem makes: the item class unless a descendant asks its owner for another.
  virtual TClass NewItemClass() const { return FItemClass; }
  virtual void ApplyChange(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction);

private:
  friend class TcxComponentCollectionItem;
  void ChangeStep(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction);

  TComponent* FParentComponent;
  TClass FItemClass;
  std::vector<TcxComponentCollectionItem*> FItems;
  Integer FUpdateCount = 0;
  Integer FNextID = 0;
  TcxComponentCollectionChangeEvent FOnChange;
};

// ---- object links: weak references cleared when their object goes ----

class TcxObjectLink {
public:
  TObject* Ref = nullptr;
};

// None for no object.
TcxObjectLink* CreateObjectLink(TObject* AObject);
// Frees the link; the link controller goes with the last link.
void ReleaseObjectLink(TcxObjectLink* ALink);
// Clears every link to the object.
void InvalidateObjectLinks(TObject* AObject);
// Whether links exist (the controller lives from the first link to the release of the last).
bool ObjectLinkControllerExists();

// Makes the component base a member of the controls' class group; the shutdown releases the
// unit's own objects.
void InitializecxClasses();
void FinalizecxClasses();
