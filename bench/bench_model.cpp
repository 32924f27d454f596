// The board and hero models without a screen: one frame of the whole model (nine floors, three
// launchers with full bursts, the fastest ball clock and the double-speed boost on, a money
// change), which must allocate nothing once warm; and building the board from the tables and a
// full save.
#include <benchmark/benchmark.h>

#include "battle/player_mgr.h"
#include "bench/support/alloc_counter.h"
#include "bench/support/full_save.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/store/store.h"
#include "framework/send.h"
#include "framework/singleton.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_mgr.h"
#include "refdata/ref_data_mgr.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_pill_data.h"
#include "tests/support/world_teardown.h"
#include "tutorial/tutorial_mgr.h"

namespace {

using namespace pegstorm;

void SetUpWorld() {
  engine::Debug::SetEchoToStderr(false);
  pegstorm::test::TearDownWorld();
  engine::Store::Active().DeleteAll();
  RefDataMgr::Instance().InitBasic();
  bench::WriteFullSave();
}

// Counts the balls the launchers release, to show the bursts do run in the measured frames.
struct BallCounter {
  long balls = 0;
  void OnCreactBall(SendPayload) { ++balls; }
};

void ModelFrame() {
  engine::Time::BeginFrame(1.0f / 60);
  AdMgr& ad = AdMgr::Instance();
  // Keep the boost running without restarting it: a restart also restarts the flying-offer
  // timer, and each offer (once a minute at most) writes one log line, which allocates.
  ad.curDoubleSpeedCreactBallTime = 0;
  ad.Updata();
  PinballMgr::Instance().Updata();
  PlayerMgr::Instance().Updata();
  CurrencyMgr::Instance().AddMoney(1);
  engine::Routines::Tick();
}

void BM_ModelFrame(benchmark::State& state) {
  SetUpWorld();
  CurrencyMgr::Instance().Init();
  AdMgr::Instance().Init();
  TutorialMgr::Instance().Init();
  PinballMgr::Instance().Init();
  PlayerMgr::Instance().Init();
  AdMgr::Instance().StartDoubleCreactBallSpeed();
  BallCounter counter;
  Send::RegisterMsg(SendType::CreactBall,
                    BroadcastCallBack::Bind<&BallCounter::OnCreactBall>(&counter));
  // warm: every launcher has released bursts (the routine pool holds their frames) and the one
  // flying offer is pending
  for (int i = 0; i < 60 * 70; ++i) ModelFrame();
  const auto before = bench::AllocCount();
  const long ballsBefore = counter.balls;
  for (auto _ : state) ModelFrame();
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  state.counters["balls/s"] = static_cast<double>(counter.balls - ballsBefore) * 60.0 /
                              static_cast<double>(state.iterations());
  engine::Routines::Reset();
  SingletonRegistry::DestroyAll();
}
BENCHMARK(BM_ModelFrame);

void BM_BuildBoardFromTablesAndFullSave(benchmark::State& state) {
  SetUpWorld();
  CurrencyMgr::Instance().Init();
  TutorialMgr::Instance().Init();
  std::size_t slots = 0;
  for (auto _ : state) {
    auto board = std::make_unique<PinballInfo>();
    for (const auto& [k, f] : board->FloorInfoDic) slots += f->PillInfoDic.size();
    benchmark::DoNotOptimize(board);
  }
  state.counters["slots"] = static_cast<double>(slots) / static_cast<double>(state.iterations());
  SingletonRegistry::DestroyAll();
}
BENCHMARK(BM_BuildBoardFromTablesAndFullSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
