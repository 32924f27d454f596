// One fixed physics step with 300 balls in play, with heap allocations per step once warm. The
// solver keeps its shapes and contacts in its own block allocator, which takes heap memory only
// when it grows; the figure counts every operator new of the program, the solver's included.
//
// BM_PhysicsStepBoard300Balls is the game's board (nine floors of pillars, edge walls, funnel,
// event squares with hats, balls recycled through the launchers; tests/engine/physics/pin_board.h).
// BM_PhysicsStep300Balls is the older small peg board (denser pegs, thick walls, balls recycled
// from the bottom trigger to the top), kept so that earlier figures stay comparable.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/support/alloc_counter.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/peg_board.h"
#include "tests/engine/physics/pin_board.h"

namespace {

template <typename BoardT>
void Run(benchmark::State& state, BoardT& board) {
  using namespace engine;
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
  Run(state, board);
}
// Argument: continuous collision on (1, the default) or off (0).
BENCHMARK(BM_PhysicsStep300Balls)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepBoard300Balls(benchmark::State& state) {
  using namespace engine;
  Scene::Clear();
  Physics::Reset();
  const Physics::ContinuousMode modes[] = {Physics::ContinuousMode::Off,
                                           Physics::ContinuousMode::Full,
                                           Physics::ContinuousMode::Centres};
  Physics::SetContinuousMode(modes[state.range(0)]);
  Random::Seed(1);
  pinboard::Board board;
  board.record = false;
  board.Build(300, static_cast<int>(state.range(1)), state.range(2) != 0);
  for (int i = 0; i < 500; ++i) {  // warm: contacts, pools, recycling
    Physics::Step(0.02f);
    board.Measure();
  }
  state.counters["maxSpeedInPegs"] = board.maxSpeedInPegs;
  const std::uint64_t exits0 = board.exits;
  Run(state, board);
  // share of the balls recycled that got past the squares and the hats into the bottom trigger
  state.counters["lost%"] =
      benchmark::Counter(static_cast<double>(board.recycled - board.exits) /
                         static_cast<double>(std::max<std::uint64_t>(1, board.recycled)) * 100.0);
  state.counters["exits/iter"] = bench::PerIteration(state, board.exits - exits0);
}
// Arguments: continuous collision Full (1, the default), Off (0) or Centres (2); the balls'
// collision group (0: balls strike each other, 1: they pass through each other and strike
// everything else); balls are bullets (1) or not (0). The game plays {2, 1, 0}.
BENCHMARK(BM_PhysicsStepBoard300Balls)
    ->Args({1, 0, 1})
    ->Args({0, 0, 1})
    ->Args({1, 1, 1})
    ->Args({0, 1, 1})
    ->Args({1, 0, 0})
    ->Args({2, 0, 1})
    ->Args({2, 1, 1})
    ->Args({2, 1, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
