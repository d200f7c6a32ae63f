/*
 * Keeps observers in the order they were attached and calls them in turn, a new one included at
 * once.
 */
#include "Observer.h"

void TSubject::Attach(IObserver* observer) {
  FObservers.Add(observer);
  Notify();
}

void TSubject::Detach(IObserver* observer) { FObservers.Delete(FObservers.IndexOf(observer)); }

void TSubject::Notify() {
  const Integer count = FObservers.Count();
  for (Integer i = 0; i < count; ++i) static_cast<IObserver*>(FObservers.Items(i))->Update();
}
