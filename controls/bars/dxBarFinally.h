// A step that runs when the scope ends, also after an exception: the bar library's finally blocks.
#pragma once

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
