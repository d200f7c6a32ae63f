// Lists of objects: TObjectList (optionally owning its objects) and TComponentList, which drops a
// component that is freed elsewhere.
#pragma once

#include "Classes.h"
#include "Persistence.h"

#include <typeinfo>

class TObjectList : public TList {
public:
  explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  ~TObjectList() override;

  Integer Add(TObject* AObject) { return TList::Add(AObject); }
  void Insert(Integer Index, TObject* AObject) { TList::Insert(Index, AObject); }
  // Takes the object out without freeing it.
  TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
  Integer Remove(TObject* AObject) { return TList::Remove(AObject); }
  Integer IndexOf(TObject* AObject) const { return TList::IndexOf(AObject); }
  TObject* First() const { return static_cast<TObject*>(TList::First()); }
  TObject* Last() const { return static_cast<TObject*>(TList::Last()); }
  TObject* Items(Integer Index) const { return static_cast<TObject*>(TList::Items(Index)); }
  void SetItems(Integer Index, TObject* AObject) { TList::SetItems(Index, AObject); }
  TObject* operator[](Integer Index) const { return Items(Index); }
  // The index of the first object of class T (or of a descendant when not AExact), from AStartAt; -1.
  template <class T>
  Integer FindInstanceOf(bool AExact = true, Integer AStartAt = 0) const {
    for (Integer i = AStartAt; i < Count(); ++i) {
      TObject* o = Items(i);
      if (o && (AExact ? typeid(*o) == typeid(T) : dynamic_cast<T*>(o) != nullptr)) return i;
    }
    return -1;
  }
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

protected:
  // An owning list frees what it deletes.
  void Notify(void* Ptr, TListNotification Action) override;

private:
  bool FOwnsObjects;
};

class TComponentList : public TObjectList {
public:
  explicit TComponentList(bool AOwnsObjects = true);
  ~TComponentList() override;

  Integer Add(TComponent* AComponent) { return TObjectList::Add(AComponent); }
  void Insert(Integer Index, TComponent* AComponent) { TObjectList::Insert(Index, AComponent); }
  TComponent* Extract(TComponent* Item) { return static_cast<TComponent*>(TObjectList::Extract(Item)); }
  Integer Remove(TComponent* AComponent) { return TObjectList::Remove(AComponent); }
  Integer IndexOf(TComponent* AComponent) const { return TObjectList::IndexOf(AComponent); }
  TComponent* First() const { return static_cast<TComponent*>(TObjectList::First()); }
  TComponent* Last() const { return static_cast<TComponent*>(TObjectList::Last()); }
  TComponent* Items(Integer Index) const { return static_cast<TComponent*>(TObjectList::Items(Index)); }
  void SetItems(Integer Index, TComponent* AComponent) { TObjectList::SetItems(Index, AComponent); }
  TComponent* operator[](Integer Index) const { return Items(Index); }

protected:
  // Links each added component so that its freeing extracts it; derived lists hear every action.
  void Notify(void* Ptr, TListNotification Action) override;

private:
  class TNexus;
  friend class TNexus;
  void HandleFreeNotify(TComponent* AComponent);
  TNexus* FNexus = nullptr;
};
