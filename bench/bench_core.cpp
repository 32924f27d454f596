// Text formatting used by every money and price label.
#include <benchmark/benchmark.h>

#include "engine/core/format.h"

static void BM_FormatFixed(benchmark::State& state) {
  double v = 1234.567;
  for (auto _ : state) benchmark::DoNotOptimize(engine::FormatFixed(v, 2));
}
BENCHMARK(BM_FormatFixed);

BENCHMARK_MAIN();
