// A step that runs when the scope ends, also after an exception: the bar library's finally blocks.
#pragma once

#include "cxClasses.h"

#include <utility>

template <class F>
class TdxBarFinally {
public:
  explicit TdxBarFinally(F AStep) : FStep(std::move(AStep)) {}
  ~TdxBarFinally() { FStep(); }
  TdxBarFinally(const TdxBarFinally&) = delete;
  TdxBarFinally& operator=(const TdxBarFinally&) = delete;

private:
  F FStep;
};

// An object link held for the scope: whether the object still lives after a step that may free it.
struct TObjectLinkGuard {
  TcxObjectLink* Link;
  explicit TObjectLinkGuard(TObject* AObject) : Link(AObject ? CreateObjectLink(AObject) : nullptr) {}
  ~TObjectLinkGuard() { ReleaseObjectLink(Link); }
  TObjectLinkGuard(const TObjectLinkGuard&) = delete;
  TObjectLinkGuard& operator=(const TObjectLinkGuard&) = delete;
  bool Alive() const { return Link && Link->Ref; }
};
