// Timed routines: the cost of a short routine from Start to its end once the frame pool is warm
// (allocations per iteration must be 0), and of the frame step over many suspended routines.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::Routines;
using engine::Time;
using engine::WaitForSeconds;

Routine Short(int* steps) {
  ++*steps;
  co_await NextFrame{};
  ++*steps;
  co_await WaitForSeconds{0.1f};
  ++*steps;
}

Routine Gap(float seconds, int* steps) {
  co_await WaitForSeconds{seconds};
  ++*steps;
}

Routine WithChild(int* steps) {
  co_await Gap(0.1f, steps);
  ++*steps;
}

Routine Looping(int* steps) {
  for (;;) {
    ++*steps;
    co_await NextFrame{};
  }
}

void Frame() {
  Time::BeginFrame(0.1f);
  Routines::Tick();
}

void Clean() {
  Routines::Reset();
  Time::Reset();
}

int host;

// Start, two frames, end: a burst step or a delayed call as the game uses them.
void BM_RoutineStartToEnd(benchmark::State& state) {
  Clean();
  int steps = 0;
  Routines::Start(&host, Short(&steps), "Burst");  // warm the pool and the arrays
  Frame();
  Frame();
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    Routines::Start(&host, Short(&steps), "Burst");
    Frame();
    Frame();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  benchmark::DoNotOptimize(steps);
  Clean();
}
BENCHMARK(BM_RoutineStartToEnd);

// A routine awaiting a nested child to its end (two pooled frames).
void BM_RoutineWithChildToEnd(benchmark::State& state) {
  Clean();
  int steps = 0;
  Routines::Start(&host, WithChild(&steps));
  Frame();
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    Routines::Start(&host, WithChild(&steps));
    Frame();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  benchmark::DoNotOptimize(steps);
  Clean();
}
BENCHMARK(BM_RoutineWithChildToEnd);

// Start then StopByName before it ever resumes (a pending reset cancelled by the next hit).
void BM_RoutineStartStopByName(benchmark::State& state) {
  Clean();
  int steps = 0;
  Routines::Start(&host, Gap(1, &steps), "Reset");
  Routines::StopByName(&host, "Reset");
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    Routines::Start(&host, Gap(1, &steps), "Reset");
    Routines::StopByName(&host, "Reset");
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  Clean();
}
BENCHMARK(BM_RoutineStartStopByName);

// One Tick over N routines in the middle of a long wait: none resumes, every one is counted.
void BM_TickWaiting(benchmark::State& state) {
  Clean();
  int steps = 0;
  for (int i = 0; i < state.range(0); ++i) Routines::Start(&host, Gap(1e9f, &steps));
  Frame();
  const auto before = bench::AllocCount();
  for (auto _ : state) Frame();
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Clean();
}
BENCHMARK(BM_TickWaiting)->Arg(1000);

// One Tick over N routines that all resume every frame (NextFrame loops).
void BM_TickResuming(benchmark::State& state) {
  Clean();
  int steps = 0;
  for (int i = 0; i < state.range(0); ++i) Routines::Start(&host, Looping(&steps));
  Frame();
  const auto before = bench::AllocCount();
  for (auto _ : state) Frame();
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  benchmark::DoNotOptimize(steps);
  Clean();
}
BENCHMARK(BM_TickResuming)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
