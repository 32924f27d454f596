// The whole board in play: the game started from its scene on a save with every floor, slot,
// launcher and square open, a pillar in every slot, and 300 balls kept on the board (each one
// reclaimed is relaunched from the next launcher, at most one per launcher and frame). Measured:
//   - BM_BoardStepAndView: one fixed 0.02 s physics step (contacts, pillar hits, hat tosses, exits)
//     plus one frame of the board view (attack balls climbing, floors and dragged pillars), the
//     tweens and the timed routines it started; the target is 1 ms on one core, no allocation.
//   - BM_BoardStepOnly and BM_BoardViewOnly split that figure.
//   - BM_GameFrame: one whole game frame (Application::Frame of 0.02 s) for context.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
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
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "pinball/view/transmit_area_view.h"
#include "refdata/ref_data_mgr.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_pill_data.h"

namespace {

using namespace pegstorm;

constexpr std::size_t kBalls = 300;

void WriteFullSave() {
  engine::Store& s = engine::Store::Active();
  for (const auto& [k, f] : RefFloorData::cacheMap) {
    s.SetInt(engine::Format("SaveUnlockFloor_{0}", f->Index), 1);
    s.SetInt(engine::Format("FlooorEvent{0}", f->Index), 0);
  }
  for (const auto& [k, p] : RefPillData::cacheMap) {
    s.SetInt(engine::Format("SavePillUnloc_{0}_{1}", p->FloorId, p->PillId), 1);
    s.SetInt(engine::Format("SavePillLevel_{0}_{1}", p->FloorId, p->PillId), 1 + p->Index % 7);
  }
  for (int m = 1; m <= 3; ++m) s.SetInt(engine::Format("{0}_SaveMouthUnlockName", m), 1);
  for (int e = 1; e <= 6; ++e) s.SetInt(engine::Format("SaveEventSquareUnlock_{0}", e), 1);
  s.SetInt("TutorialProgressName", 16);
  s.SetFloat("Money", 1e6f);
}

PinballView& StartGame() {
  engine::Debug::SetEchoToStderr(false);
  engine::Scene::Clear();
  engine::Routines::Reset();
  SingletonRegistry::DestroyAll();
  engine::Time::Reset();
  engine::Application::Reset();
  engine::Physics::Reset();
  engine::Store::Active().DeleteAll();
  RefDataMgr::Instance().InitBasic();
  WriteFullSave();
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

void BoardFrame(PinballView& view, int& next) {
  engine::Time::BeginFrame(0.02f);
  TopUp(view, next);
  engine::Physics::Step(0.02f);
  PinballViewMgr::Instance().Updata();
  engine::Routines::Tick();
  engine::Tweens::Update(0.02f, 0.02f);
}

// Warm: pools, routine frames, tween slots and the solver's contacts have their steady size.
void Warm(PinballView& view, int& next) {
  for (int i = 0; i < 1500; ++i) BoardFrame(view, next);  // 30 s of play, 300 balls after 2 s
}

void Report(benchmark::State& state, std::uint64_t allocs, PinballView& view) {
  state.counters["allocs/iter"] = bench::PerIteration(state, allocs);
  state.counters["balls"] = static_cast<double>(view.ballViewInfos.size());
  state.counters["attackBalls"] =
      static_cast<double>(view.transmitAreaView->skillBallViewInfos.size());
}

void BM_BoardStepAndView(benchmark::State& state) {
  PinballView& view = StartGame();
  int next = 1;
  Warm(view, next);
  const auto before = bench::AllocCount();
  for (auto _ : state) BoardFrame(view, next);
  Report(state, bench::AllocCount() - before, view);
}
BENCHMARK(BM_BoardStepAndView)->Unit(benchmark::kMicrosecond);

void BM_BoardStepOnly(benchmark::State& state) {
  PinballView& view = StartGame();
  int next = 1;
  Warm(view, next);
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    state.PauseTiming();
    TopUp(view, next);
    state.ResumeTiming();
    engine::Physics::Step(0.02f);
  }
  Report(state, bench::AllocCount() - before, view);
}
BENCHMARK(BM_BoardStepOnly)->Unit(benchmark::kMicrosecond);

void BM_BoardViewOnly(benchmark::State& state) {
  PinballView& view = StartGame();
  int next = 1;
  Warm(view, next);
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    state.PauseTiming();
    engine::Time::BeginFrame(0.02f);
    TopUp(view, next);
    engine::Physics::Step(0.02f);
    state.ResumeTiming();
    PinballViewMgr::Instance().Updata();
    engine::Routines::Tick();
    engine::Tweens::Update(0.02f, 0.02f);
  }
  Report(state, bench::AllocCount() - before, view);
}
BENCHMARK(BM_BoardViewOnly)->Unit(benchmark::kMicrosecond);

void BM_GameFrame(benchmark::State& state) {
  PinballView& view = StartGame();
  int next = 1;
  Warm(view, next);
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    TopUp(view, next);
    engine::Application::Frame(0.02f);
  }
  Report(state, bench::AllocCount() - before, view);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
