// The whole board in play: the game started from its scene on a save with every floor, slot,
// launcher and square open, a pillar in every slot, and 300 balls kept on the board (each one
// reclaimed is relaunched from the next launcher, at most one per launcher and frame). Measured:
//   - BM_Board/StepAndView: one fixed 0.02 s physics step (contacts, pillar hits, hat tosses,
//   exits)
//     plus one frame of the board view (attack balls climbing, floors and dragged pillars), the
//     tweens and the timed routines it started; the target is 1 ms on one core, no allocation.
//   - BM_Board/StepOnly and BM_Board/ViewOnly split that figure (the timer paused around the
//     other part, which adds a little of its own).
//   - BM_GameFrame: one whole game frame (Application::Frame of 0.02 s) for context.
//   - BM_PegHits/AllPegsHitEveryFrame: the hit effect at its peak, every peg of the full board
//     hit in every frame (its light tween restarted, its sparks played, its tick asked for), with
//     the tween update; BM_PegHits/NoHits is that update alone. No allocation once warm.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/full_save.h"
#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "framework/component_types.h"
#include "framework/singleton.h"
#include "pinball/view/floor_view.h"
#include "pinball/view/pill_view.h"
#include "pinball/view/piller_view_info.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "pinball/view/transmit_area_view.h"
#include "refdata/ref_data_mgr.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_pill_data.h"
#include "tests/support/world_teardown.h"

namespace {

using namespace pegstorm;

constexpr std::size_t kBalls = 300;

PinballView& StartGame() {
  engine::Debug::SetEchoToStderr(false);
  test::TearDownWorld();
  engine::Store::Active().DeleteAll();
  RefDataMgr::Instance().InitBasic();
  bench::WriteFullSave();
  RegisterComponentTypes();
  engine::Screen::SetSize(750, 1334);
  engine::Scene::Load("Scenes/Main");
  BeforeFirstFrame();
  engine::Application::Frame(0.02f);  // start-up runs in the first frame
  return *PinballViewMgr::Instance().pinballView;
}

// Tops the board up towards kBalls: at most one new ball per launcher and frame, as bursts
// release them (balls spawned on top of each other all at once would measure a pile-up, not play).
void TopUp(PinballView& view, int& next) {
  for (int i = 0; i < 3 && view.ballViewInfos.size() < kBalls; ++i) {
    view.CreactBall(next);
    next = next % 3 + 1;
  }
}

// Which part of the frame a benchmark times; every iteration plays the whole frame, so the board
// is in the same steady state in each of them.
enum class Part { StepAndView, Step, View };

void BoardFrame(PinballView& view, int& next, benchmark::State* state = nullptr,
                Part timed = Part::StepAndView) {
  auto time = [&](bool on) {
    if (!state) return;
    if (on)
      state->ResumeTiming();
    else
      state->PauseTiming();
  };
  const bool step = timed != Part::View, board = timed != Part::Step;
  engine::Time::BeginFrame(0.02f);
  TopUp(view, next);
  if (!step) time(false);
  engine::Physics::Step(0.02f);
  if (!step) time(true);
  if (!board) time(false);
  PinballViewMgr::Instance().Updata();
  engine::Routines::Tick();
  engine::Tweens::Update(0.02f, 0.02f);
  if (!board) time(true);
}

// Warm: pools, routine frames, tween slots and the solver's contacts have their steady size (what
// still allocates afterwards is a pool meeting a new peak of texts or attack balls, rarely).
PinballView& StartAndWarm(int& next) {
  PinballView& view = StartGame();
  for (int i = 0; i < 6000; ++i) BoardFrame(view, next);  // 2 min of play, 300 balls after 2 s
  return view;
}

void Report(benchmark::State& state, std::uint64_t allocs, PinballView& view) {
  state.counters["allocs/iter"] = bench::PerIteration(state, allocs);
  state.counters["balls"] = static_cast<double>(view.ballViewInfos.size());
  state.counters["attackBalls"] =
      static_cast<double>(view.transmitAreaView->skillBallViewInfos.size());
}

void BM_Board(benchmark::State& state, Part part) {
  int next = 1;
  PinballView& view = StartAndWarm(next);
  const auto before = bench::AllocCount();
  for (auto _ : state) BoardFrame(view, next, part == Part::StepAndView ? nullptr : &state, part);
  Report(state, bench::AllocCount() - before, view);
}
BENCHMARK_CAPTURE(BM_Board, StepAndView, Part::StepAndView)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Board, StepOnly, Part::Step)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Board, ViewOnly, Part::View)->Unit(benchmark::kMicrosecond);

void BM_GameFrame(benchmark::State& state) {
  int next = 1;
  PinballView& view = StartAndWarm(next);
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    TopUp(view, next);
    engine::Application::Frame(0.02f);
  }
  Report(state, bench::AllocCount() - before, view);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// The pegs' hit effect at its peak: every peg on the full board hit in every 0.02 s frame (each
// hit restarts the peg's light tween, plays its sparks and asks for the tick), then one tween
// update. NoHits is the same board's tween update alone, for the difference.
void BM_PegHits(benchmark::State& state, bool hit) {
  int next = 1;
  PinballView& view = StartAndWarm(next);
  std::vector<PillerViewInfo*> pegs;
  for (const auto& [fi, floor] : view.FloorViewDic)
    for (const auto& [si, slot] : floor->PillViewDic)
      if (slot->pillerViewInfo) pegs.push_back(slot->pillerViewInfo.get());
  for (int warm = 0; warm < 50; ++warm) {  // the tween slots reach this peak before the timing
    for (PillerViewInfo* p : pegs) p->PlayCollideFx();
    engine::Tweens::Update(0.02f, 0.02f);
  }
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    if (hit)
      for (PillerViewInfo* p : pegs) p->PlayCollideFx();
    engine::Tweens::Update(0.02f, 0.02f);
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  state.counters["pegs"] = static_cast<double>(pegs.size());
  if (hit)
    state.counters["hits/s"] = benchmark::Counter(static_cast<double>(pegs.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_PegHits, AllPegsHitEveryFrame, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PegHits, NoHits, false)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
