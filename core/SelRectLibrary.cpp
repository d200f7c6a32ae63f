/*
 * Holds one program-wide table of function pointers, filled by name on the first request unless a
 * caller has already installed a table.
 */
#include "SelRectLibrary.h"

#include "SelRect.h"

namespace selrectlibrary {
TSelRectLibrary gLibrary;
bool gBound = false;
}  // namespace selrectlibrary

void SetSelRectLibrary(const TSelRectLibrary& library) {
  selrectlibrary::gLibrary = library;
  selrectlibrary::gBound = true;
}

const TSelRectLibrary& SelRectLibrary() {
  if (!selrectlibrary::gBound) {
    TSelRectLibrary bound;
// #name makes the looked-up text from the field's own name, so the two cannot differ.
#define VC_SELRECT_BIND(name, result, args) bound.name = reinterpret_cast<result(*) args>(SelRectProcAddress(#name));
    VC_SELRECT_ENTRIES(VC_SELRECT_BIND)
#undef VC_SELRECT_BIND
    SetSelRectLibrary(bound);
  }
  return selrectlibrary::gLibrary;
}
