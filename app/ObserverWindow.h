// The core's observer for a window: a control's Update repaints it, so the observer operation
// reaches the window under a name of its own.
#pragma once

#include "Observer.h"

class TObserverWindow : public IObserver {
public:
  void Update() final { ObserverUpdate(); }

protected:
  // Called by the subject on every change and once when attached.
  virtual void ObserverUpdate() = 0;
};
