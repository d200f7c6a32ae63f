// Whether a component still lives after a step that may free it: a handler, a menu's loop.
#pragma once

#include "Persistence.h"

class TComponentWatch : public TComponent {
public:
  explicit TComponentWatch(TComponent* AComponent) : TComponent(nullptr), FWatched(AComponent) {
    if (FWatched) FWatched->FreeNotification(this);
  }
  bool Alive() const { return FWatched != nullptr; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FWatched) FWatched = nullptr;
  }

private:
  TComponent* FWatched;
};
