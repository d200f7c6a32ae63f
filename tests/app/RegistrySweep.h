// The form of the event sweep: a method for every signature of a published event, two of each, so
// that a handler bound to its neighbour's method shows. The control families clash in names, so
// the signatures that need a family's own types are described in a unit of that family.
#pragma once

#include "Forms.h"
#include "TypInfo.h"

#include <map>
#include <typeindex>

template <class... S>
struct TSignatureList {};

class TEventSweepForm : public TForm {
  VC_DECLARE_CLASS(TEventSweepForm, TForm)
public:
  explicit TEventSweepForm(TComponent* AOwner) : TForm(AOwner) {}
  // The two note which of them ran (so no two share an address) and on which form.
  template <int V, class... A>
  void Handle(A...) {
    Reached = this;
    ReachedVariant = V;
  }
  inline static TObject* Reached = nullptr;
  inline static int ReachedVariant = -1;
};

// The number each signature's methods are named by, filled as the form's class is described.
std::map<std::type_index, int>& SweepSignatures();

inline String SweepMethodName(int index, int variant) { return "Handle" + IntToStr(index) + (variant ? "b" : "a"); }

template <int V, class Sig>
struct TSweepHandlerOf;
template <int V, class... A>
struct TSweepHandlerOf<V, void(A...)> {
  static constexpr void (TEventSweepForm::*Method)(A...) = &TEventSweepForm::Handle<V, A...>;
};

template <class S>
void DescribeSweepHandler(TClassBuilder<TEventSweepForm>& c) {
  const int i = static_cast<int>(SweepSignatures().size());
  if (!SweepSignatures().emplace(std::type_index(typeid(S)), i).second) return;
  c.Method(SweepMethodName(i, 0).c_str(), TSweepHandlerOf<0, S>::Method);
  c.Method(SweepMethodName(i, 1).c_str(), TSweepHandlerOf<1, S>::Method);
}

template <class... S>
void DescribeSweepHandlers(TClassBuilder<TEventSweepForm>& c, TSignatureList<S...>) {
  (DescribeSweepHandler<S>(c), ...);
}

// The signatures that name the panels' own types.
void DescribePanelSweepHandlers(TClassBuilder<TEventSweepForm>& c);
