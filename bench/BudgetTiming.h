// Timing against a budget: each iteration times only the work under test with the steady clock
// (the scene's setup stays outside), and the case reports "ms" (mean wall time of one run) and
// "budget" (ms / budget, < 1 is within).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// The wall time of one call of `f`, in seconds.
template <class F>
double Timed(F f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Reports the mean of `seconds` (summed over the state's iterations) against `budgetMs`.
inline void ReportBudget(benchmark::State& state, double seconds, double budgetMs) {
  double ms = seconds * 1000.0 / double(state.iterations());
  state.counters["ms"] = ms;
  state.counters["budget"] = ms / budgetMs;
}
