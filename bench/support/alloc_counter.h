#pragma once
// Counts heap allocations of the whole program (operator new is replaced in
// tests/support/alloc_counter.cpp, shared with the tests).
// A benchmark reads the count before and after its loop and reports allocations per iteration:
//
//   auto before = bench::AllocCount();
//   for (auto _ : state) { ... }
//   state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);

#include <benchmark/benchmark.h>

#include <cstdint>

#include "tests/support/alloc_counter.h"

namespace bench {
inline std::uint64_t AllocCount() {
  return engine::test::AllocCount();
}
inline double PerIteration(const benchmark::State& state, std::uint64_t n) {
  return state.iterations() ? static_cast<double>(n) / static_cast<double>(state.iterations()) : 0;
}
}  // namespace bench
