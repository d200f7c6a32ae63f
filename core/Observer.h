// Change notification of the conversion core: subjects notify their attached observers.
#pragma once

#include "Classes.h"

class IObserver {
public:
  virtual ~IObserver() = default;
  virtual void Update() = 0;
};

class ISubject {
public:
  virtual ~ISubject() = default;
  virtual void Attach(IObserver* observer) = 0;
  virtual void Detach(IObserver* observer) = 0;
};

// Keeps plain references: an observer must be detached, or outlive the subject, before it goes.
// The same observer may be attached more than once and is then notified once per entry.
class TSubject : public TObject, public ISubject {
public:
  TSubject() = default;
  // Appends the observer, then notifies every observer at once.
  void Attach(IObserver* observer) override;
  // Removes the first entry of the observer; EListError "List index out of bounds (-1)" when it
  // is not attached.
  void Detach(IObserver* observer) override;
  // Update on every entry in order. Observers must not attach or detach from inside Update.
  void Notify();

private:
  TList FObservers;
};
