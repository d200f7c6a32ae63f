// Shared by the seed writer's units for control layouts: components named and placed on a form.
#pragma once

#include "Forms.h"

template <class T>
T* Named(TComponent* owner, const char* name) {
  T* c = new T(owner);
  c->SetName(name);
  return c;
}

template <class T>
T* Placed(TForm* form, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  T* c = Named<T>(form, name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}
