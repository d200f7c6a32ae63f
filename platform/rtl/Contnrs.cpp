#include "Contnrs.h"

TObjectList::~TObjectList() { Clear(); }

void TObjectList::Notify(void* Ptr, TListNotification Action) {
  if (FOwnsObjects && Action == lnDeleted) delete static_cast<TObject*>(Ptr);
  TList::Notify(Ptr, Action);
}

// The component that stands for the list in free notifications.
class TComponentList::TNexus : public TComponent {
public:
  explicit TNexus(TComponentList* List) : TComponent(nullptr), FList(List) {}
  TComponentList* FList;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && FList) FList->HandleFreeNotify(AComponent);
  }
};

TComponentList::TComponentList(bool AOwnsObjects) : TObjectList(AOwnsObjects) {}

TComponentList::~TComponentList() {
  // Unlink and free the items while the nexus can still be unlinked.
  Clear();
  delete FNexus;
}

void TComponentList::Notify(void* Ptr, TListNotification Action) {
  if (!FNexus) FNexus = new TNexus(this);
  auto* component = static_cast<TComponent*>(static_cast<TObject*>(Ptr));
  if (component) {
    if (Action == lnAdded)
      component->FreeNotification(FNexus);
    else
      component->RemoveFreeNotification(FNexus);
  }
  TObjectList::Notify(Ptr, Action);
}

void TComponentList::HandleFreeNotify(TComponent* AComponent) {
  // Every occurrence goes: the component is gone.
  while (IndexOf(AComponent) >= 0) Extract(AComponent);
}
