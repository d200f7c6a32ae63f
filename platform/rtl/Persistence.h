// Persistent objects, interfaces, components with owners and free notification, collections, and
// the registry of classes that layouts name.
#pragma once

#include "TypInfo.h"

#include <atomic>
#include <initializer_list>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

class TFiler;
class TReader;
class TWriter;

VC_DECLARE_EXCEPTION(EComponentError, Exception)
VC_DECLARE_EXCEPTION(EFilerError, EStreamError)
VC_DECLARE_EXCEPTION(EMethodNotFound, EFilerError)

// ---------------------------------------------------------------------------------------------
// TPersistent

class TPersistent : public TObject {
public:
  ~TPersistent() override = default;
  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }

  // Copies Source into this object; when this class does not know Source, asks Source to copy
  // itself into this one; raises "Cannot assign a %s to a %s" when neither can.
  virtual void Assign(TPersistent* Source);
  virtual String GetNamePath() const;

protected:
  virtual void AssignTo(TPersistent* Dest);
  // Declares the properties that are stored in layouts besides the published ones.
  virtual void DefineProperties(TFiler& Filer);
  virtual TPersistent* GetOwner() const { return nullptr; }
  [[noreturn]] void AssignError(TPersistent* Source);

private:
  friend class TReader;
  friend class TWriter;
  friend class TCollection;
  friend class TClassBuilder<TPersistent>;
  static void DescribeClass(TClassBuilder<TPersistent>& c);
};
using TPersistentClass = TClass;

// ---------------------------------------------------------------------------------------------
// Interfaces. An interface is an abstract class deriving virtually from IInterface; Supports is a
// dynamic_cast. Only objects that are freed through their last reference count references.

class IInterface {
public:
  virtual ~IInterface() = default;
  virtual Integer _AddRef() = 0;
  virtual Integer _Release() = 0;
};

template <class I, class T>
bool Supports(T* obj, I*& intf) {
  intf = obj ? dynamic_cast<I*>(obj) : nullptr;
  return intf != nullptr;
}
template <class I, class T>
bool Supports(T* obj) {
  return obj && dynamic_cast<I*>(obj) != nullptr;
}

// A counted reference to an interface (the interface variable of the design).
template <class I>
class TIntfPtr {
public:
  TIntfPtr() = default;
  TIntfPtr(std::nullptr_t) {}
  TIntfPtr(I* p) : FPtr(p) {
    if (FPtr) FPtr->_AddRef();
  }
  TIntfPtr(const TIntfPtr& o) : TIntfPtr(o.FPtr) {}
  TIntfPtr(TIntfPtr&& o) noexcept : FPtr(o.FPtr) { o.FPtr = nullptr; }
  ~TIntfPtr() { Reset(); }
  TIntfPtr& operator=(TIntfPtr o) noexcept {
    std::swap(FPtr, o.FPtr);
    return *this;
  }
  void Reset() {
    I* p = FPtr;
    FPtr = nullptr;
    if (p) p->_Release();
  }
  I* Get() const { return FPtr; }
  I* operator->() const { return FPtr; }
  explicit operator bool() const { return FPtr != nullptr; }
  friend bool operator==(const TIntfPtr& a, const TIntfPtr& b) { return a.FPtr == b.FPtr; }

private:
  I* FPtr = nullptr;
};

// Freed when its last counted reference goes.
class TInterfacedObject : public TObject, public virtual IInterface {
public:
  Integer _AddRef() override { return ++FRefCount; }
  Integer _Release() override {
    Integer r = --FRefCount;
    if (r == 0) delete this;
    return r;
  }
  Integer RefCount() const { return FRefCount; }

private:
  std::atomic<Integer> FRefCount{0};
};

// A persistent whose references are counted by its owner when the owner counts them, else not at
// all: it lives as long as whoever created it keeps it.
class TInterfacedPersistent : public TPersistent, public virtual IInterface {
  VC_DECLARE_CLASS(TInterfacedPersistent, TPersistent)
public:
  Integer _AddRef() override;
  Integer _Release() override;
};

// A thread-safe list of counted interface references.
class TInterfaceList : public TInterfacedObject {
public:
  TInterfaceList() = default;
  ~TInterfaceList() override;
  TInterfaceList(const TInterfaceList&) = delete;
  TInterfaceList& operator=(const TInterfaceList&) = delete;

  Integer Add(IInterface* Item);
  void Insert(Integer Index, IInterface* Item);
  void Delete(Integer Index);
  Integer Remove(IInterface* Item);
  Integer IndexOf(IInterface* Item) const;
  void Exchange(Integer Index1, Integer Index2);
  void Clear();
  IInterface* First() const;
  IInterface* Last() const;
  IInterface* Items(Integer Index) const;
  void SetItems(Integer Index, IInterface* Item);
  Integer Count() const;
  void Lock() const { FLock.lock(); }
  void Unlock() const { FLock.unlock(); }

private:
  void CheckIndex(Integer Index) const;
  mutable std::recursive_mutex FLock;
  std::vector<IInterface*> FList;
};

// ---------------------------------------------------------------------------------------------
// TComponent

enum TOperation { opInsert, opRemove };
enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = Set<TComponentStateItem>;
enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = Set<TComponentStyleItem>;

using TGetChildProc = std::function<void(TComponent*)>;

// An object with an owner that frees it, a name unique within that owner, and links to other
// components that learn when it goes.
//
// Freeing: `delete` a component at any time, through its owner or alone. The component tells
// everyone linked to it (FreeNotification) and its owner's family (Notification with opRemove)
// while it is still whole, then runs its destructors; owned components go with it.
//
// A constructor that can fail runs the destructor when it does, as the class library guarantees,
// by delegating: the target constructor only puts the fields into a destructible state, the
// delegating one does the work. When its body throws, the class's destructor runs:
//   TFoo::TFoo(TComponent* AOwner) : TFoo(AOwner, TDelegated{}) { ... may throw ... }
//   TFoo::TFoo(TComponent* AOwner, TDelegated) : inherited(AOwner) {}
struct TDelegated {};

class TComponent : public TPersistent, public virtual IInterface {
  VC_DECLARE_CLASS(TComponent, TPersistent)
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // Runs the notifications of a freed component while its whole class is alive.
  void operator delete(TComponent* p, std::destroying_delete_t);

  // Called while the whole object is alive, just before destruction; sets csDestroying.
  virtual void BeforeDestruction();
  // Called once the whole object is constructed when it is made through its class (by a layout
  // or from the class registry): the place for work that needs the most derived class, such as
  // reading the object's own layout. A C++ constructor cannot do that for its derived classes.
  virtual void AfterConstruction() {}

  TComponent* Owner() const { return FOwner; }
  Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
  TComponent* Components(Integer Index) const;
  Integer ComponentIndex() const;
  void SetComponentIndex(Integer Value);
  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }
  const String& Name() const { return FName; }
  virtual void SetName(const String& NewName);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  Integer DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(Integer Value) { FDesignInfo = Value; }

  TComponent* FindComponent(const String& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void DestroyComponents();
  void Destroying();
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }
  String GetNamePath() const override;

  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }

  // Streaming protocol (public so that readers, writers and containers can drive it).
  virtual void ReadState(TReader& Reader);
  virtual void WriteState(TWriter& Writer);
  // Enumerates the components stored as children of this one in a layout rooted at Root.
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return this; }
  virtual void SetChildOrder(TComponent* Child, Integer Order);
  virtual void SetParentComponent(TComponent* Value);
  virtual void Loaded();
  virtual void Updating();
  virtual void Updated();

protected:
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
  virtual void ValidateContainer(TComponent* AComponent);
  virtual void ValidateInsert(TComponent* AComponent);
  virtual void ChangeName(const String& NewName) { FName = NewName; }
  TPersistent* GetOwner() const override { return FOwner; }
  void SetDesigning(bool Value, bool SetChildren = true);
  void SetInline(bool Value);
  void SetAncestor(bool Value);
  void SetSubComponent(bool Value);
  void SetComponentStateItem(TComponentStateItem Item, bool Value);

private:
  friend class TReader;
  friend class TWriter;
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);
  void SetReference(bool Enable);
  void ReleaseLinks();

  TComponent* FOwner = nullptr;
  String FName;
  Integer FTag = 0;
  Integer FDesignInfo = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle{csInheritable};
  bool FOwnerNotified = false;
};
using TComponentClass = TClass;

// A layout name: a letter or underscore followed by letters, digits and underscores.
bool IsValidIdent(const String& Ident);

// ---------------------------------------------------------------------------------------------
// Collections

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
  VC_DECLARE_CLASS(TCollectionItem, TPersistent)
public:
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  TCollection* Collection() const { return FCollection; }
  virtual void SetCollection(TCollection* Value);
  Integer ID() const { return FID; }
  Integer Index() const;
  virtual void SetIndex(Integer Value);
  String DisplayName() const { return GetDisplayName(); }
  virtual void SetDisplayName(const String& Value);
  String GetNamePath() const override;

protected:
  void Changed(bool AllItems);
  TPersistent* GetOwner() const override;
  virtual String GetDisplayName() const;

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  Integer FID = 0;
};

class TCollection : public TPersistent {
  VC_DECLARE_CLASS(TCollection, TPersistent)
public:
  explicit TCollection(TClass ItemClass);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  TCollectionItem* Add();
  TCollectionItem* Insert(Integer Index);
  void Delete(Integer Index);
  void Clear();
  void Assign(TPersistent* Source) override;
  virtual void BeginUpdate();
  virtual void EndUpdate();
  TCollectionItem* FindItemID(Integer ID) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TCollectionItem* Items(Integer Index) const;
  void SetItems(Integer Index, TCollectionItem* Value);
  TClass ItemClass() const { return FItemClass; }
  Integer UpdateCount() const { return FUpdateCount; }
  Integer NextID() const { return FNextID; }
  String GetNamePath() const override;
  TPersistent* Owner() const { return GetOwner(); }

protected:
  virtual void Added(TCollectionItem*& Item) { (void)Item; }
  virtual void Deleting(TCollectionItem* Item) { (void)Item; }
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  virtual void SetItemName(TCollectionItem* Item) { (void)Item; }
  virtual void Update(TCollectionItem* Item) { (void)Item; }
  void Changed();
  // The name of the owner's property that holds this collection; empty when none.
  String PropName() const;

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  Integer FUpdateCount = 0;
  Integer FNextID = 0;
};

class TOwnedCollection : public TCollection {
  VC_DECLARE_CLASS(TOwnedCollection, TCollection)
public:
  TOwnedCollection(TPersistent* AOwner, TClass ItemClass) : TCollection(ItemClass), FOwner(AOwner) {}

protected:
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner;
};

// ---------------------------------------------------------------------------------------------
// The class registry. RegisterClass also registers the class's ancestors; FindClass raises
// EClassNotFound ("Class %s not found"); GetClass answers null. Registering another class under a
// name already taken raises EFilerError ("A class named %s already exists").

void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> AClasses);
void UnRegisterClass(TClass AClass);
void UnRegisterClasses(std::initializer_list<TClass> AClasses);
void RegisterClassAlias(TClass AClass, const String& Alias);
TClass FindClass(const String& ClassName);
TClass GetClass(const String& ClassName);
// Every registered class once (aliases left out), in the order registered.
std::vector<TClass> RegisteredClasses();
// Class groups: a group holds the registered descendants of its group classes; classes that
// belong only to groups that are not active are hidden from FindClass/GetClass.
void StartClassGroup(TClass AClass);
void GroupDescendentsWith(TClass AClass, TClass AncestorClass);
void ActivateClassGroup(TClass AClass);
TClass ClassGroupOf(TClass AClass);
// Clears the registry (tests and shutdown).
void FinalizeClassRegistry();

// Finds a top-level component by name for references between layouts; finders are tried in order.
using TFindGlobalComponent = std::function<TComponent*(const String& Name)>;
int RegisterFindGlobalComponentProc(TFindGlobalComponent Proc);
void UnregisterFindGlobalComponentProc(int Handle);
TComponent* FindGlobalComponent(const String& Name);
// Follows a dotted path of owned component names from Root ("Frame1.Button1").
TComponent* FindNestedComponent(TComponent* Root, const String& NamePath);

// ---------------------------------------------------------------------------------------------
// The table builder behind VC_IMPLEMENT_CLASS.

template <class T>
struct VcSetTraits {
  static constexpr bool IsSet = false;
};
template <class E, unsigned N>
struct VcSetTraits<Set<E, N>> {
  static constexpr bool IsSet = true;
  using Elem = E;
};
template <class T>
struct VcEventTraits {
  static constexpr bool IsEvent = false;
};
template <class Sig>
struct VcEventTraits<Event<Sig>> {
  static constexpr bool IsEvent = true;
  using Signature = Sig;
};
template <class M>
struct VcMethodTraits;
template <class C, class R, class... A>
struct VcMethodTraits<R (C::*)(A...)> {
  using Signature = R(A...);
  using Class = C;
};

template <class T, class = void>
struct VcHasStaticClass : std::false_type {};
template <class T>
struct VcHasStaticClass<T, std::void_t<decltype(T::StaticClass())>> : std::true_type {};

template <class T>
class TPropBuilder {
public:
  explicit TPropBuilder(TPropInfo& p) : FProp(p) {}
  template <class V>
  TPropBuilder& Default(V value) {
    FProp.HasDefault = true;
    if constexpr (VcSetTraits<V>::IsSet)
      FProp.DefaultValue = static_cast<Int64>(value.ToBits());
    else
      FProp.DefaultValue = static_cast<Int64>(value);
    return *this;
  }
  TPropBuilder& NoDefault() {
    FProp.HasDefault = false;
    return *this;
  }
  TPropBuilder& Stored(bool value) {
    FProp.StoredConst = value;
    FProp.StoredFunc = nullptr;
    return *this;
  }
  // Stored when f (a const member function or a callable taking the object) says so.
  template <class F>
    requires(!std::is_same_v<F, bool>)
  TPropBuilder& Stored(F f) {
    FProp.StoredFunc = [f](TObject* o) { return static_cast<bool>(std::invoke(f, static_cast<const T&>(*dynamic_cast<T*>(o)))); };
    return *this;
  }
  TPropBuilder& TypeName(const String& name) {
    FProp.TypeName = name;
    return *this;
  }

protected:
  TPropInfo& FProp;
};

template <class T>
class TClassBuilder {
public:
  static TClassInfo Build(const char* name, void (*describe)(TClassBuilder<T>&)) {
    TClassInfo info;
    info.ClassName = name;
    info.Type = &typeid(T);
    info.Parent = T::inherited::StaticClass();
    if constexpr (!std::is_abstract_v<T>) {
      if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*>) {
        info.NewComponent = [](TComponent* owner) -> TComponent* {
          T* c = nullptr;
          {
            TClassBeingMadeScope made(T::StaticClass());
            c = new T(owner);
          }
          try {
            c->AfterConstruction();
          } catch (...) {
            delete c;
            throw;
          }
          return c;
        };
        info.NewComponentPlain = [](TComponent* owner) -> TComponent* { return new T(owner); };
      } else if constexpr (std::is_base_of_v<TCollectionItem, T> && std::is_constructible_v<T, TCollection*>)
        info.NewItem = [](TCollection* c) -> TCollectionItem* { return new T(c); };
      else if constexpr (std::is_default_constructible_v<T>)
        info.NewPersistent = []() -> TPersistent* { return new T(); };
    }
    TClassBuilder<T> b(info);
    describe(b);
    return info;
  }

  // A property read by getter and written by setter: member functions, or a field for either.
  template <class G, class S>
  TPropBuilder<T> Property(const char* name, G getter, S setter) {
    using V = std::decay_t<std::invoke_result_t<G, const T&>>;
    TPropInfo& p = Add<V>(name);
    Accessors<V>(p, getter, setter, true);
    return TPropBuilder<T>(p);
  }
  // A read-only property: nested persistents and collections, edited in place.
  template <class G>
  TPropBuilder<T> Property(const char* name, G getter) {
    using V = std::decay_t<std::invoke_result_t<G, const T&>>;
    TPropInfo& p = Add<V>(name);
    p.ReadOnly = true;
    Accessors<V>(p, getter, nullptr, false);
    return TPropBuilder<T>(p);
  }
  // A method that layouts bind events to by name.
  template <class M>
  void Method(const char* name, M method) {
    using Sig = typename VcMethodTraits<M>::Signature;
    TMethodInfo m;
    m.Name = name;
    m.Signature = &typeid(Sig);
    m.Bind = [method](TObject* target, void* event) {
      *static_cast<Event<Sig>*>(event) = Event<Sig>(dynamic_cast<T*>(target), method);
    };
    FInfo.Methods.push_back(std::move(m));
  }
  // A component field that the owner's component of that name is bound to.
  template <class F>
  void Field(const char* name, F T::*field) {
    static_assert(std::is_pointer_v<F>);
    TFieldInfo f;
    f.Name = name;
    f.Set = [field](TObject* instance, TComponent* value) {
      auto* self = dynamic_cast<T*>(instance);
      if (!self) return false;
      F v = value ? dynamic_cast<F>(value) : nullptr;
      if (value && !v) return false;
      self->*field = v;
      return true;
    };
    FInfo.Fields.push_back(std::move(f));
  }

  // Withdraws a property its ancestors publish: layouts and lookups by name no longer see it.
  void Unpublish(const char* name) { FInfo.Unpublished.push_back(name); }

  // Declares an interface the class implements, so that it can be asked of the class itself.
  template <class I>
  void Implements() {
    static_assert(std::is_base_of_v<I, T>, "the class does not derive from the interface");
    FInfo.Interfaces.push_back(&typeid(I));
  }

private:
  explicit TClassBuilder(TClassInfo& info) : FInfo(info) {}
  static T& Self(TObject* o) { return *static_cast<T*>(dynamic_cast<T*>(o)); }

  template <class V>
  TPropInfo& Add(const char* name) {
    FInfo.Props.emplace_back();
    TPropInfo& p = FInfo.Props.back();
    p.Name = name;
    if constexpr (std::is_same_v<V, bool>) {
      p.Kind = tkEnumeration;
      p.ElemType = BooleanTypeInfo();
      p.TypeName = "Boolean";
    } else if constexpr (std::is_enum_v<V>) {
      p.Kind = tkEnumeration;
      p.ElemType = TypeInfo<V>();
      p.TypeName = p.ElemType->Name;
    } else if constexpr (std::is_integral_v<V>) {
      p.Kind = sizeof(V) > 4 ? tkInt64 : tkInteger;
      p.TypeName = sizeof(V) > 4 ? "Int64" : "Integer";
    } else if constexpr (std::is_floating_point_v<V>) {
      p.Kind = tkFloat;
      p.TypeName = "Double";
    } else if constexpr (std::is_same_v<V, String>) {
      p.Kind = tkString;
      p.TypeName = "String";
    } else if constexpr (std::is_same_v<V, Variant>) {
      p.Kind = tkVariant;
      p.TypeName = "Variant";
    } else if constexpr (VcSetTraits<V>::IsSet) {
      p.Kind = tkSet;
      p.ElemType = TypeInfo<typename VcSetTraits<V>::Elem>();
      p.TypeName = "Set of " + p.ElemType->Name;
    } else if constexpr (VcEventTraits<V>::IsEvent) {
      p.Kind = tkMethod;
      p.MethodSignature = &typeid(typename VcEventTraits<V>::Signature);
      p.TypeName = "Event";
    } else if constexpr (std::is_pointer_v<V>) {
      using C = std::remove_pointer_t<V>;
      static_assert(std::is_base_of_v<TPersistent, C>, "class properties hold persistents");
      p.Kind = tkClass;
      p.TypeName = TObject::ClassNameOf(typeid(C));
      if constexpr (VcHasStaticClass<C>::value) p.PropClassOf = &C::StaticClass;
    } else {
      static_assert(sizeof(V) == 0, "unsupported property type");
    }
    return p;
  }

  template <class V, class S>
  static void Store(T& obj, S setter, const V& v) {
    if constexpr (std::is_member_object_pointer_v<S>)
      obj.*setter = v;
    else
      std::invoke(setter, obj, v);
  }

  template <class V, class G, class S>
  void Accessors(TPropInfo& p, G getter, S setter, bool writable) {
    auto get = [getter](TObject* o) -> V { return std::invoke(getter, static_cast<const T&>(Self(o))); };
    if constexpr (std::is_same_v<V, bool> || std::is_enum_v<V> || std::is_integral_v<V>) {
      p.GetOrd = [get](TObject* o) { return static_cast<Int64>(get(o)); };
      if constexpr (!std::is_same_v<S, std::nullptr_t>)
        if (writable) p.SetOrd = [setter](TObject* o, Int64 v) { Store<V>(Self(o), setter, static_cast<V>(v)); };
    } else if constexpr (std::is_floating_point_v<V>) {
      p.GetFloat = [get](TObject* o) { return static_cast<long double>(get(o)); };
      if constexpr (!std::is_same_v<S, std::nullptr_t>)
        if (writable) p.SetFloat = [setter](TObject* o, long double v) { Store<V>(Self(o), setter, static_cast<V>(v)); };
    } else if constexpr (std::is_same_v<V, String>) {
      p.GetStr = [get](TObject* o) { return get(o); };
      if constexpr (!std::is_same_v<S, std::nullptr_t>)
        if (writable) p.SetStr = [setter](TObject* o, const String& v) { Store<V>(Self(o), setter, v); };
    } else if constexpr (std::is_same_v<V, Variant>) {
      p.GetVar = [get](TObject* o) { return get(o); };
      if constexpr (!std::is_same_v<S, std::nullptr_t>)
        if (writable) p.SetVar = [setter](TObject* o, const Variant& v) { Store<V>(Self(o), setter, v); };
    } else if constexpr (VcSetTraits<V>::IsSet) {
      p.GetOrd = [get](TObject* o) { return static_cast<Int64>(get(o).ToBits()); };
      if constexpr (!std::is_same_v<S, std::nullptr_t>)
        if (writable)
          p.SetOrd = [setter](TObject* o, Int64 v) { Store<V>(Self(o), setter, V::FromBits(static_cast<uint64_t>(v))); };
    } else if constexpr (VcEventTraits<V>::IsEvent) {
      using Sig = typename VcEventTraits<V>::Signature;
      p.MethodAssigned = [get](TObject* o) { return get(o).Assigned(); };
      if constexpr (!std::is_same_v<S, std::nullptr_t>) {
        p.ClearMethod = [setter](TObject* o) { Store<V>(Self(o), setter, V()); };
        p.SetMethod = [setter](TObject* o, TObject* target, const TMethodInfo& m) {
          if (*m.Signature != typeid(Sig)) throw EPropertyConvertError("Invalid property value");
          V ev;
          m.Bind(target, &ev);
          Store<V>(Self(o), setter, ev);
        };
      }
      p.IsMethod = [get](TObject* o, TObject* target, const TMethodInfo& m) {
        if (*m.Signature != typeid(Sig)) return false;
        V ev;
        m.Bind(target, &ev);
        return get(o) == ev;
      };
    } else if constexpr (std::is_pointer_v<V>) {
      p.GetObj = [get](TObject* o) -> TObject* { return get(o); };
      if constexpr (!std::is_same_v<S, std::nullptr_t>)
        if (writable)
          p.SetObj = [setter](TObject* o, TObject* v) {
            V typed = v ? dynamic_cast<V>(v) : nullptr;
            if (v && !typed) throw EPropertyConvertError("Invalid property value");
            Store<V>(Self(o), setter, typed);
          };
    }
  }

  TClassInfo& FInfo;
};
