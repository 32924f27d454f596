// One fixed physics step of a peg board with 300 balls in play (balls recycled through the
// bottom trigger as the pool does), with heap allocations per step once warm. The solver keeps
// its shapes and contacts in its own block allocator, which takes heap memory only when it
// grows; the figure counts every operator new of the program, the solver's included.

#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/peg_board.h"

namespace {

void BM_PhysicsStep300Balls(benchmark::State& state) {
  using namespace engine;
  Scene::Clear();
  Physics::Reset();
  Physics::SetContinuousCollision(state.range(0) != 0);
  Random::Seed(1);
  pegboard::Board board;
  board.record = false;
  board.Build(300);
  for (int i = 0; i < 500; ++i) Physics::Step(0.02f);  // warm: contacts, pools, recycling
  const std::uint64_t events0 = board.events, recycled0 = board.recycled;
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    Physics::Step(0.02f);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  state.counters["events/iter"] = bench::PerIteration(state, board.events - events0);
  state.counters["recycled/iter"] = bench::PerIteration(state, board.recycled - recycled0);
  state.counters["pairs"] = Physics::TouchingPairCount();
  Scene::Clear();
  Physics::Reset();
  Physics::SetContinuousCollision(true);
}
// Argument: continuous collision on (1, the default) or off (0).
BENCHMARK(BM_PhysicsStep300Balls)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
