// Helpers the customizing dialogs share: texts, placing controls, running actions, measuring.
#pragma once

#include "ActnList.h"
#include "Controls.h"
#include "Graphics.h"
#include "cxClasses.h"

namespace dxBarCustParts {

inline String R(const TResStringRec& S) { return ResolveResString(S); }

// The text with its "%s" replaced.
inline String FormatText(const TResStringRec& S, const String& Arg) {
  String t = R(S);
  size_t p = t.find("%s");
  return p == String::npos ? t : t.substr(0, p) + Arg + t.substr(p + 2);
}

template <class T, class O>
T* Place(O* Owner, TWinControl* Parent, Integer X, Integer Y, Integer W, Integer H) {
  T* c = new T(Owner);
  c->SetParent(Parent);
  c->SetBounds(X, Y, W, H);
  return c;
}

// Runs an enabled action's handler, as its button would.
inline void RunAction(TAction* A) {
  if (A && A->Enabled() && A->OnExecute().Assigned()) A->OnExecute()(A);
}

inline SIZE TextSizeIn(TFont* Font, const String& Text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  SIZE sz{};
  GetTextExtentPoint32(dc, Text.c_str(), static_cast<int>(Text.size()), &sz);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return sz;
}

inline Integer TextWidthIn(TFont* Font, const String& Text) { return TextSizeIn(Font, Text).cx; }
inline Integer TextHeightIn(TFont* Font, const String& Text) { return TextSizeIn(Font, Text).cy; }

// Whether the object is an in-place sub-item (a kind not every build registers).
inline bool IsInPlaceSubItem(TObject* AObject) {
  auto* p = dynamic_cast<TPersistent*>(AObject);
  for (TClass c = p ? p->ClassType() : nullptr; c; c = c->Parent)
    if (c->ClassName == "TdxBarInPlaceSubItem") return true;
  return false;
}

}  // namespace dxBarCustParts
